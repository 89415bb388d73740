AB		
C
